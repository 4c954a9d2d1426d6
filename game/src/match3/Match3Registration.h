#pragma once

// Registers the match-3 field's widget type "RifGameFieldWidget".
void RegisterMatch3Types();
