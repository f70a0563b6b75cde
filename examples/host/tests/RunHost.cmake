# Runs the sample host on its game, or on a broken copy of it, and checks its exit code and output.
#
#     cmake -DHOST=<ZiVuriHost> -DGAME=<game folder> -DSCRATCH=<work folder> -DCASE=<case> [-DEMULATOR=<wine>]
#           [-DHAS_LUA=ON] -P RunHost.cmake
#
# The case "bundled" runs the game as built and checks the summary's key lines; every other case breaks a
# copy of the game in one way and expects exit code 1 and exactly one line on standard error.
cmake_minimum_required(VERSION 3.25)

set(folder ${SCRATCH}/${CASE})
file(REMOVE_RECURSE ${folder})
file(MAKE_DIRECTORY ${folder})
if(NOT CASE STREQUAL "bundled" AND NOT CASE STREQUAL "missing-folder")
    # Times are kept: a loose file stays newer than its archive.
    file(COPY ${GAME}/ DESTINATION ${folder}/game)
endif()
set(game ${folder}/game)
set(arguments ${game})

if(CASE STREQUAL "bundled")
    set(game ${GAME})
    set(arguments ${GAME} --snapshot ${folder}/snapshot.png)
    set(expected_exit 0)
elseif(CASE STREQUAL "missing-folder")
    set(expected_error "error: no game folder ${game}")
elseif(CASE STREQUAL "broken-ini")
    file(READ ${game}/Game.ini ini)
    string(REPLACE "Frames=300" "Frames=three hundred" ini "${ini}")
    file(WRITE ${game}/Game.ini "${ini}")
    set(expected_error "error: Game.ini: [Host] Frames must be a whole number above 0")
elseif(CASE STREQUAL "corrupt-archive")
    # Text where the archive's bytes were: no directory, no entries.
    string(REPEAT "This was an archive once. " 10 garbage)
    file(WRITE ${game}/Packs/Language.kvf "${garbage}")
    set(expected_error
        "error: Packs/Language.kvf is not a pack archive the library can read: Failed to find ZIP central directory")
elseif(CASE STREQUAL "corrupt-archive-unlogged")
    # With logging off the library's reason is not known, but the archive is still refused.
    file(READ ${game}/Game.ini ini)
    string(REPLACE "EnableLog=true" "EnableLog=false" ini "${ini}")
    file(WRITE ${game}/Game.ini "${ini}")
    file(WRITE ${game}/Packs/Data.kvf "not an archive")
    set(expected_error "error: Packs/Data.kvf is not a pack archive the library can read")
elseif(CASE STREQUAL "broken-script")
    file(APPEND ${game}/Scripts/patrol.lua "\nfunction broken(\n")
    set(expected_error "error: the script patrol.lua does not load: LuaScript patrol: patrol.lua:12: <name> or '...' expected near <eof>")
elseif(CASE STREQUAL "failing-script")
    file(APPEND ${game}/Scripts/patrol.lua "\nfunction step(count) error('the guard fell asleep') end\n")
    # The patrol's first step is due at 0.5 s, in frame 31.
    set(expected_error "error: frame 31: LuaScript patrol, function step: patrol.lua:11: the guard fell asleep")
elseif(CASE STREQUAL "unwritable-snapshot")
    set(arguments --snapshot ${folder}/no-such-folder/snapshot.png ${game})
    set(expected_error "error: cannot write the snapshot ${folder}/no-such-folder/snapshot.png")
elseif(CASE STREQUAL "missing-texture")
    file(REMOVE ${game}/Textures/wall.png)
    set(expected_error "error: no texture wall.png in a pack archive or below Textures")
else()
    message(FATAL_ERROR "unknown case ${CASE}")
endif()
if(NOT DEFINED expected_exit)
    set(expected_exit 1)
endif()

set(ENV{ZIVURI_DEBUG_OUTPUT} 0)
execute_process(COMMAND ${EMULATOR} ${HOST} ${arguments} RESULT_VARIABLE exit_code OUTPUT_VARIABLE out
                ERROR_VARIABLE err)
set(report "exit code ${exit_code}\n--- standard output:\n${out}--- standard error:\n${err}")
if(NOT exit_code EQUAL expected_exit)
    message(FATAL_ERROR "expected exit code ${expected_exit}\n${report}")
endif()

if(expected_exit EQUAL 0)
    if(NOT err STREQUAL "")
        message(FATAL_ERROR "expected nothing on standard error\n${report}")
    endif()
    set(lines
        "archives : Packs/Data.kvf (4 files), Packs/Language.kvf (1 file)"
        "text     : \"The Harbour Light\" (Text/EN.txt, Packs/Language.kvf)"
        "textures : sign.png (32x32, Packs/Data.kvf), wall.png (32x32, disk Textures/wall.png), floor.dds (32x32, disk Textures/Stone/floor.dds)"
        "frames   : 300 frames, 5.00 s of game time in "
        "scene    : the lantern followed the camera to (6.3, -26.4, 4.5), the sign flipped 7 times through 3 textures"
        "overlay  : 5 screen polygons (sky, sea, sign, evening bar, compass) updated every frame"
        "snapshot : the last frame's screen polygons, 640x480, in "
        "shutdown : SYSTEM_SHUTDOWN posted"
        "log      : ")
    if(HAS_LUA)
        list(APPEND lines
             "scripts  : beacon.lua (Packs/Data.kvf), main.lua (Packs/Data.kvf), patrol.lua (disk Scripts/patrol.lua)"
             "           15 script lines, the last: patrol: step 9, at the pier, 4.52 s"
             "save     : the scene and 2 scheduled calls saved (")
    else()
        list(APPEND lines "scripts  : skipped, this build has no Lua script system (3 scripts not run)"
             "save     : the scene and 0 scheduled calls saved (")
    endif()
    foreach(line IN LISTS lines)
        string(FIND "${out}" "\n${line}" at)
        if(at EQUAL -1)
            message(FATAL_ERROR "expected a line beginning \"${line}\"\n${report}")
        endif()
    endforeach()
    file(READ ${folder}/snapshot.png signature HEX LIMIT 8)
    if(NOT signature STREQUAL "89504e470d0a1a0a")
        message(FATAL_ERROR "expected a PNG image in ${folder}/snapshot.png\n${report}")
    endif()
    # The log holds what the summary leaves out: the scripts' own lines among them.
    file(READ ${game}/host.log log)
    foreach(logged "Found PackFile " "- redirected to " "TEXTURE INFO: Using TexturePath: ")
        string(FIND "${log}" "${logged}" at)
        if(at EQUAL -1)
            message(FATAL_ERROR "expected \"${logged}\" in ${game}/host.log:\n${log}")
        endif()
    endforeach()
    if(HAS_LUA)
        string(FIND "${log}" "script: main: tide 1 turns at 3.02 s\n" at)
        if(at EQUAL -1)
            message(FATAL_ERROR "expected the scripts' lines in ${game}/host.log:\n${log}")
        endif()
    endif()
else()
    if(NOT out STREQUAL "")
        message(FATAL_ERROR "expected nothing on standard output\n${report}")
    endif()
    if(DEFINED expected_error AND NOT err STREQUAL "${expected_error}\n")
        message(FATAL_ERROR "expected the one line \"${expected_error}\"\n${report}")
    endif()
endif()
