# One test executable per game folder.
if(TARGET leaprun_host)
  leaprun_test(test_host host leaprun_host)
endif()
