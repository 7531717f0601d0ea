// The town facilities with visits of their own, registered with the window stack under the
// names the town's cells give ("ホテル", "寺院A", "寺院B", "ジャンク屋", "酒場", "武器屋").
#pragma once

void InstallFacilities();
