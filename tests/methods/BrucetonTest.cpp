#include <gtest/gtest.h>

#include "methods/TestMethods.h"
