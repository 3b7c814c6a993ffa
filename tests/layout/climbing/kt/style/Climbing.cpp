// The layout test's fixture: the one way past the include roots that the compile probes cannot see.
#include "../../../face/FaceLayout.h"
