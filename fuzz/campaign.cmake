kivo_fuzzer(campaign ${CMAKE_CURRENT_SOURCE_DIR}/campaign.cpp DEPS kivo_simlink)
