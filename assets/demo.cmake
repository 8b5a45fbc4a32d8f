# The built-in demo run the attract mode plays: once the archives are packed, trakvolt-replay's
# autopilot drives the game headless on them with fixed seeds and writes the record as
# Data/Res/Demo.run, which is then checked by replaying it with the race alone. It is made anew
# when the packed data or the tool (and so the race or the autopilot) changes.
if(TARGET trakvolt-pack)
  set(demo ${TRAKVOLT_DATA_DIR}/Res/Demo.run)
  set(demo_inputs ${TRAKVOLT_DATA_DIR}/Res/Res1.dxg ${TRAKVOLT_DATA_DIR}/Res/Res3.dxg
      ${TRAKVOLT_DATA_DIR}/Res/Sounds.dxw ${TRAKVOLT_DATA_DIR}/Music/Menu.xm
      ${TRAKVOLT_DATA_DIR}/Music/Race.xm)
  add_custom_command(
    OUTPUT ${demo}
    COMMAND trakvolt-replay --make-demo ${demo}
    COMMAND trakvolt-replay --verify --race-data ${TRAKVOLT_DATA_DIR}/Res/Res3.dxg ${demo}
    # The game runs in the folder that holds Data/.
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
    DEPENDS ${demo_inputs} trakvolt-replay
    COMMENT "Driving the built-in demo run"
    VERBATIM)
  add_custom_target(game_demo DEPENDS ${demo})
  add_dependencies(game_demo images_res1 images_res3 game_audio)
  add_dependencies(game_data game_demo)
else()
  message(STATUS "Demo run: trakvolt-pack is not built yet, Demo.run is not made")
endif()
