#include "VerifyLazyLayout.h"
