#pragma once
#include "rt/Clock.h"
