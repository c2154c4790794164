#pragma once
// The inventory lives with the home's concern; this name stays for the
// headers that include it here.
#include "sun_vale/home/InventorySceneObject.h"
