/*
 * Builds battle units in code for tests, without the content templates. A test fills in the
 * UnitSpec fields it cares about, addUnit() turns them into a scene object with its components,
 * and attacking() and agentOf() read the state of those components back afterwards.
 */
#pragma once

#include <string>

#include "battle/battle_world.h"
#include "battle/character.h"
#include "platform/anim/animator.h"
#include "platform/audio/audio_source.h"
#include "platform/nav/nav_mesh_agent.h"

namespace battle::test {

// A unit made in code as the templates make it: agent, audio source, animator, then the unit logic.
struct UnitSpec {
    // "Knight" makes a unit of the player's side; any other tag makes addUnit() aim it at the
    // player's units and castle.
    std::string tag = "Knight";
    platform::Vector3 position{};
    float lives = 100;
    // Zero by default, so a unit wears down its opponents only when a test gives it damage.
    float damage = 0;
    float minAttackDistance = 8;
    float stoppingDistance = 1.5f;
    float castleStoppingDistance = 1;
    int addGold = 0;
};

inline Character& addUnit(BattleWorld& world, const std::string& name, const UnitSpec& setup) {
    platform::GameObject& o = world.object(name, setup.position, setup.tag);
    o.addComponent<platform::NavMeshAgent>().stoppingDistance = setup.stoppingDistance;
    o.addComponent<platform::AudioSource>().playOnAwake = false;
    o.addComponent<platform::Animator>().controller = "Unit";
    auto& c = o.addComponent<Character>();
    bool player = setup.tag == "Knight";
    c.attackTag = player ? "Enemy" : "Knight";
    c.attackCastleTag = player ? "Enemy Castle" : "Player Castle";
    c.lives = setup.lives;
    c.damage = setup.damage;
    c.minAttackDistance = setup.minAttackDistance;
    c.castleStoppingDistance = setup.castleStoppingDistance;
    c.addGold = setup.addGold;
    c.attackAudio = platform::AudioClip{"attack"};
    c.runAudio = platform::AudioClip{"run"};
    return c;
}

// Reads the flag on the animator, and is false for a unit without one.
inline bool attacking(const Character& c) {
    auto* a = c.gameObject().getComponent<platform::Animator>();
    return a && a->getBool("Attacking");
}

// The unit must have an agent, as those from addUnit() do; the pointer is dereferenced unchecked.
inline platform::NavMeshAgent& agentOf(const Character& c) {
    return *c.gameObject().getComponent<platform::NavMeshAgent>();
}

}  // namespace battle::test
