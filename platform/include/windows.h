#pragma once
// The Windows-shaped declarations the game's code includes, implemented on
// Linux by the platform library. Each area has a header of its own in win/.

#include "win/types.h"
#include "win/errors.h"
#include "win/text.h"
#include "win/files.h"
#include "win/module.h"
#include "win/sync.h"
#include "win/time.h"
#include "win/debug.h"
#include "win/sysinfo.h"
#include "win/version_info.h"
#include "win/guid_create.h"
#include "win/file_view.h"
#include "win/module_sections.h"
