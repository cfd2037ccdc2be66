// A module that needs a function no loaded object provides.
extern "C" int FunctionThatNothingDefines();
extern "C" __attribute__((visibility("default"))) int ProbeValue() {
  return FunctionThatNothingDefines();
}
