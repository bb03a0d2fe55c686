# The game's sources, one list for every build: the desktop's (CMakeLists.txt) and the
# browser's (tools/web/CMakeLists.txt) include this file with UPDRAFT_ROOT set to the
# repository, then add their own backend and entry point. Each list globs its folders, so a
# new file never needs an edit here; a new backend or entry point does.

# The engine without its backends, the advert network, the game.
file(GLOB_RECURSE UPDRAFT_ENGINE_SOURCES CONFIGURE_DEPENDS ${UPDRAFT_ROOT}/engine/*.cpp)
list(FILTER UPDRAFT_ENGINE_SOURCES EXCLUDE REGEX "/engine/backends/")
file(GLOB_RECURSE UPDRAFT_ADNET_SOURCES CONFIGURE_DEPENDS ${UPDRAFT_ROOT}/adnet/*.cpp)
file(GLOB_RECURSE UPDRAFT_GAME_SOURCES CONFIGURE_DEPENDS ${UPDRAFT_ROOT}/game/*.cpp)

# What every entry point shares: the command line's options, the composition of the game
# (assemble_game), the adverts' and the bot's hooks.
file(GLOB UPDRAFT_APP_SOURCES CONFIGURE_DEPENDS ${UPDRAFT_ROOT}/app/*.cpp)
set(UPDRAFT_DESKTOP_APP_SOURCES ${UPDRAFT_ROOT}/app/game_app.cpp ${UPDRAFT_ROOT}/app/script.cpp)
list(REMOVE_ITEM UPDRAFT_APP_SOURCES ${UPDRAFT_ROOT}/app/main.cpp ${UPDRAFT_DESKTOP_APP_SOURCES})

# The backends. The browser's rules (web/: its audio voices, input, pacing, stored progress,
# draw encoding) are plain C++, built on the desktop too so that its tests run there; its
# WebAssembly side (web/browser/) only in the browser's build.
file(GLOB UPDRAFT_HEADLESS_SOURCES CONFIGURE_DEPENDS ${UPDRAFT_ROOT}/engine/backends/headless/*.cpp)
file(GLOB UPDRAFT_SDL_SOURCES CONFIGURE_DEPENDS ${UPDRAFT_ROOT}/engine/backends/sdl/*.cpp)
file(GLOB UPDRAFT_WEB_RULES_SOURCES CONFIGURE_DEPENDS ${UPDRAFT_ROOT}/engine/backends/web/*.cpp)
file(GLOB UPDRAFT_BROWSER_SOURCES CONFIGURE_DEPENDS ${UPDRAFT_ROOT}/engine/backends/web/browser/*.cpp)
