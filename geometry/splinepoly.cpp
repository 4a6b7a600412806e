#include "geometry/splinepoly.h"

double CSplinePoly::CURV_DEV_DSP = 0.01;
double CSplinePoly::CURV_DEV_CVT = 0.05;
double CSplinePoly::CURV_DEV_PERIM = 0.001;
