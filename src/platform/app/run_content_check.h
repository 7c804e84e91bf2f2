#pragma once

namespace platform {

class App;

// Reads and checks every content file that the engine otherwise reads only when a run first needs
// it: the animator controllers, the sound descriptions and the sprite library. Throws ContentError
// naming the file and place of the first fault, so a game refuses bad content before play.
void checkRunContent(App& app);

}  // namespace platform
