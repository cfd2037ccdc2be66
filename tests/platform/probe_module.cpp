// A module with one known export, for the module-loading tests.
extern "C" __attribute__((visibility("default"))) int ProbeValue() { return 4711; }
