#include "console/Console.h"
