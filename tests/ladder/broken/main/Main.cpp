#include "console/Console.h"
#include <QApplication>
