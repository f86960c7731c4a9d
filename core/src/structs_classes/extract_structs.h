// The painting work model: the work item and the work list.
#pragma once

#include "structs_classes/per_info.h"
#include "structs_classes/per_work_list.h"
