#pragma once
// Leaks of the libraries the game runs on, not of ours, in a build with LeakSanitizer (the
// sanitizer builds). SDL_image keeps the picture of every SVG it fails to size; a window run's
// D-Bus connection and Mesa's GL driver keep what they allocate for the whole process.
// Debian builds these libraries without frame pointers, so the stack of what they allocate
// holds the allocating library and then skips to a caller further out: D-Bus and Mesa are
// named by library; SDL_image's leak shows as SDL's allocator called from
// engine::svgToSurface (engine/backends/sdl/sprite_cache.cpp), and is let through by that
// name. A leak of our own code, or an SDL object we fail to free elsewhere, still fails; a
// surface from svgToSurface that its caller never frees would not (the sprite cache frees it
// at once). Include this header in exactly one file of an executable (its main, a fuzz
// target, the test that checks it).

#if defined(__SANITIZE_ADDRESS__)
#define UPDRAFT_LEAK_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define UPDRAFT_LEAK_CHECKED 1
#endif
#endif

#ifdef UPDRAFT_LEAK_CHECKED
extern "C" {

const char* __lsan_default_suppressions() {
  return "leak:engine::svgToSurface\n"
         "leak:libSDL2_image\n"
         "leak:libdbus-1\n"
         "leak:libGLX_mesa\n"
         "leak:libEGL_mesa\n"
         "leak:_dri.so\n"
         "leak:libgallium\n"
         "leak:libLLVM\n";
}

// Libraries stay loaded to the end in these builds. Mesa's driver comes and goes with the
// window's GL context: unloaded by the leak check at exit, its leaks could be named by no
// library, and no suppression could match them.
int dlclose(void*) { return 0; }

}  // extern "C"
#endif
