# One test executable per engine module (guarded so that a module still being written builds alone).
if(TARGET leaprun_prefs)
  leaprun_test(test_prefs platform/prefs leaprun_prefs)
endif()
if(TARGET leaprun_scene)
  leaprun_test(test_scene platform/scene leaprun_scene)
endif()
