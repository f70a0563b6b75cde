# The script scheduler next to a std::multimap doing the same work, and a Lua call through the Lua script
# system next to a bare lua_getglobal + lua_pcall of the same function.
zivuri_add_benchmark(ScriptSchedulerBenchmark ${CMAKE_CURRENT_LIST_DIR}/ScriptSchedulerBenchmark.cpp)
if(TARGET ZiVuriLua)
    pkg_check_modules(LUA54_BENCH REQUIRED IMPORTED_TARGET lua5.4)
    zivuri_add_benchmark(LuaScriptBenchmark ${CMAKE_CURRENT_LIST_DIR}/LuaScriptBenchmark.cpp)
    target_link_libraries(LuaScriptBenchmark PRIVATE ZiVuriLua PkgConfig::LUA54_BENCH)
endif()
