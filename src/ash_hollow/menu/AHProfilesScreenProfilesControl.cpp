#include "ash_hollow/menu/AHProfilesScreenProfilesControl.h"
