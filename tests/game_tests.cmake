# One test executable per game folder.
if(TARGET leaprun_host)
  leaprun_test(test_host host leaprun_host leaprun_scene)  # the scene loader reads the shipped template
endif()
