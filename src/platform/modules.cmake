# The engine's service modules. Third-party libraries are linked here and nowhere in game code.
pkg_check_modules(SQLITE3 REQUIRED IMPORTED_TARGET sqlite3)
leaprun_optional_module(leaprun_prefs platform/prefs DEPS leaprun_core SYSTEM_DEPS PkgConfig::SQLITE3)
leaprun_optional_module(leaprun_scene platform/scene DEPS leaprun_core)
