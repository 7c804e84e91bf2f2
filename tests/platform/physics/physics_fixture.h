/*
 * Gives each physics test an App of its own and short calls that fill its scene with colliders and
 * bodies. The builders return references into that scene, so a test can go on adjusting what it
 * made. steps() then runs the app, and with it the physics.
 */
#pragma once

// Small builders shared by the physics tests.

#include <gtest/gtest.h>

#include <string>

#include "platform/app/app.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/plane_collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/sphere_collider.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"

namespace test {

class PhysicsTest : public ::testing::Test {
protected:
    platform::App app;

    platform::GameObject& object(const std::string& name, platform::Vector3 position) {
        auto& go = app.scene().createObject(name);
        go.transform().setPosition(position);
        return go;
    }
    platform::BoxCollider& box(const std::string& name, platform::Vector3 position, bool trigger = false) {
        auto& c = object(name, position).addComponent<platform::BoxCollider>();
        c.isTrigger = trigger;
        return c;
    }
    // A floating sphere body moving at `velocity`.
    platform::Rigidbody& ball(const std::string& name, platform::Vector3 position, platform::Vector3 velocity,
                              bool trigger = false) {
        auto& go = object(name, position);
        go.addComponent<platform::SphereCollider>().isTrigger = trigger;
        auto& rb = go.addComponent<platform::Rigidbody>();
        // Without gravity the ball keeps its velocity, so its place after n steps is easy to work
        // out: at 10 m/s it moves 0.2 m a step.
        rb.useGravity = false;
        rb.setVelocity(velocity);
        return rb;
    }
    void steps(int n) {
        // A tick of exactly the fixed step length runs one physics step at normal time scale,
        // which lets tests count in steps of 0.02 s.
        for (int i = 0; i < n; ++i) app.tick(platform::Time::fixedDeltaTime);
    }
};

}  // namespace test
