# cmake/options.cmake -- the build options beyond the native desktop build: which fast forms
# are compiled in.

option(VX_PORTABLE_FORMS
       "Leave out every fast (SIMD) form, so that the effects and views run their portable forms" OFF)
if(VX_PORTABLE_FORMS)
  add_compile_definitions(VX_PORTABLE_FORMS)
endif()
