// The town facilities with visits of their own, registered with the window stack under the
// names the town's cells give ("ホテル", "寺院A", "寺院B").
#pragma once

void InstallFacilities();
