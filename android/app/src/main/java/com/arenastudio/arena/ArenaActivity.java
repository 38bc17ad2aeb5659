package com.arenastudio.arena;

import android.os.Bundle;
import android.view.Display;
import android.view.WindowManager;

import org.libsdl.app.SDLActivity;

/**
 * The game's activity. SDL's activity makes the surface, forwards input and the lifecycle, and
 * runs the game's native entry point from libmain.so on its own thread.
 */
public class ArenaActivity extends SDLActivity {
    @Override
    protected String[] getLibraries() {
        // SDL itself, then the game with every other library linked in.
        return new String[] {"SDL2", "main"};
    }

    @Override
    protected void onCreate(Bundle savedInstanceState) {
        super.onCreate(savedInstanceState);
        requestFastestDisplayMode();
    }

    /**
     * Asks for the panel's fastest refresh rate at its current size (90 or 120 Hz on many
     * phones), the same choice the engine makes from SDL's display modes; the system may still
     * run slower to save power.
     */
    private void requestFastestDisplayMode() {
        Display display = getWindowManager().getDefaultDisplay();
        Display.Mode current = display.getMode();
        Display.Mode best = current;
        for (Display.Mode mode : display.getSupportedModes()) {
            boolean sameSize = mode.getPhysicalWidth() == current.getPhysicalWidth()
                    && mode.getPhysicalHeight() == current.getPhysicalHeight();
            if (sameSize && mode.getRefreshRate() > best.getRefreshRate()) best = mode;
        }
        WindowManager.LayoutParams params = getWindow().getAttributes();
        params.preferredDisplayModeId = best.getModeId();
        getWindow().setAttributes(params);
    }
}
