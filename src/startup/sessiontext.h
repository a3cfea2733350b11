#pragma once
// The session text lives with the data layer, so that every room can hand the session to an
// outside program of the suite.
#include "data/sessiontext.h"
