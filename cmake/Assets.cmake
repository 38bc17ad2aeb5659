# Asset builders: each writes into ARENA_GENERATED_ASSETS, which the asset database reads
# beside the source assets/ folder.
include(${CMAKE_CURRENT_LIST_DIR}/Sounds.cmake OPTIONAL)
include(${CMAKE_CURRENT_LIST_DIR}/Art.cmake OPTIONAL)
