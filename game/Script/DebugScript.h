#pragma once

// The debug console. Only its open flag lives here so far: the pause menu and the focus handling
// must not pause or resume the battle under an open console.
class DebugScript {
public:
    static bool DebugUIActive;
};
