#include "link/Link.h"
#include "rt/Alarm.h"
#include "ui/Generated.h"
