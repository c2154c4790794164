#pragma once
// New GUIDs: 122 random bits from the system's random source, with the
// version (4) and variant bits set as for any random GUID.

#include "win/types.h"

HRESULT CoCreateGuid(GUID* guid);
