// Compiled only by the layout tests: includes one header, named by the test, as a part would.
#include QUENBY_PROBE_HEADER
