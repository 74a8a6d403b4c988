// The module's exported marker: answers 1 so that a host can tell the module is present.
extern "C" int BRONWIK_Quor2_INTERNAL_VKTTimeSolver() { return 1; }
