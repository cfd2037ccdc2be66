/*
 * Defines the tables declared in constants.h: rate phrases, the 14 input types, control and HMI
 * names, PID loop register names, manual style codes, the unit categories offered for inputs and
 * calibration type names. Callers read each table by index, so its order is its meaning, and a row
 * added or moved shifts every later index.
 */
#include "app/model/registers/constants.h"

namespace tolvane {

// Index 0 is per second and 3 is per day.
const std::array<std::string_view, 4> RatePhrases = {"per second", "per minute", "per hour", "per day"};

// Index starts at 0 but input numbers start at 1, so input 9 is row 8, "PI #1". Rows 8-10 are the
// pulse inputs, with default category 2; the analog inputs are configurable and default to 0.
const std::array<TavroK_InputTypes, kInputCount> InputTypes = {{
    {0, "DP", "Diff Press", 7, 0, 0, 0},
    {1, "SP", "Stat Press", 6, 0, 0, 0},
    {2, "RTD1", "RTD1", 8, 0, 0, 0},
    {3, "RTD2", "RTD2", 8, 0, 0, 0},
    {4, "AI #1", "Analog 1", 0, 1, 1, 0},
    {5, "AI #2", "Analog 2", 0, 1, 1, 0},
    {6, "AI #3", "Analog 3", 0, 1, 1, 0},
    {7, "AI #4", "Analog 4", 0, 1, 1, 0},
    {8, "PI #1", "Pulse Input 1", 2, 1, 0, 1},
    {9, "PI #2", "Pulse Input 2", 2, 1, 0, 1},
    {10, "PI #3", "Pulse Input 3", 2, 1, 0, 1},
    {11, "AI #5", "Analog 5", 0, 1, 1, 0},
    {12, "AI #6", "Analog 6", 0, 1, 1, 0},
    {13, "AI #7", "Analog 7", 0, 1, 1, 0},
}};

// Each output has its pressure override at an even index and its PID at the next odd one; instance
// n is at index n - 1.
const std::array<std::string_view, 6> ControlNames = {"AO1 PRES OR", "AO1 PID", "AO2 PRES OR",
                                                      "AO2 PID",     "DV1 PRES OR", "DV1 PID"};

const std::array<std::string_view, 2> HmiFieldNames = {"User Fields", "PID Fields"};

// "Reserved", then the loops AC1, AC2 and DC1, each with the same 21 registers.
const std::array<std::string_view, 64> LoopRegisterNames = {
    "Reserved",
    "AC1 - Output",
    "AC1 - Error",
    "AC1 - Is Auto Mode",
    "AC1 - Range High",
    "AC1 - Range Low",
    "AC1 - Set Point",
    "AC1 - Set Point Tolerance",
    "AC1 - Set Point Dead Band",
    "AC1 - Override Value",
    "AC1 - Fail Value",
    "AC1 - Kp",
    "AC1 - Ki",
    "AC1 - Kd",
    "AC1 - Is Constraint Override",
    "AC1 - Constraint Range High",
    "AC1 - Constraint Range Low",
    "AC1 - Constraint Set Point",
    "AC1 - Constraint Dead Band",
    "AC1 - Constraint Kp",
    "AC1 - Constraint Ki",
    "AC1 - Constraint Kd",
    "AC2 - Output",
    "AC2 - Error",
    "AC2 - Is Auto Mode",
    "AC2 - Range High",
    "AC2 - Range Low",
    "AC2 - Set Point",
    "AC2 - Set Point Tolerance",
    "AC2 - Set Point Dead Band",
    "AC2 - Override Value",
    "AC2 - Fail Value",
    "AC2 - Kp",
    "AC2 - Ki",
    "AC2 - Kd",
    "AC2 - Is Constraint Override",
    "AC2 - Constraint Range High",
    "AC2 - Constraint Range Low",
    "AC2 - Constraint Set Point",
    "AC2 - Constraint Dead Band",
    "AC2 - Constraint Kp",
    "AC2 - Constraint Ki",
    "AC2 - Constraint Kd",
    "DC1 - Output",
    "DC1 - Error",
    "DC1 - Is Auto Mode",
    "DC1 - Range High",
    "DC1 - Range Low",
    "DC1 - Set Point",
    "DC1 - Set Point Tolerance",
    "DC1 - Set Point Dead Band",
    "DC1 - Override Value",
    "DC1 - Fail Value",
    "DC1 - Kp",
    "DC1 - Ki",
    "DC1 - Kd",
    "DC1 - Is Constraint Override",
    "DC1 - Constraint Range High",
    "DC1 - Constraint Range Low",
    "DC1 - Constraint Set Point",
    "DC1 - Constraint Dead Band",
    "DC1 - Constraint Kp",
    "DC1 - Constraint Ki",
    "DC1 - Constraint Kd",
};

// Rows 16-19 have an empty new-style text, and only the old-style column holds their markup.
const std::array<std::array<std::string_view, 2>, 20> HtmlStyleCodes = {{
    {"cbtmlft", "c_bottom_left"},
    {"clft", "c_left"},
    {"cbtm55", "c_bottom_55"},
    {"cbtm300", "c_bottom_300"},
    {"cbtm45", "c_bottom_45"},
    {"cbtmrgt", "c_bottom_right"},
    {"crgt", "c_right"},
    {"ctoplft", "c_top_left"},
    {"ctop55", "c_top_55"},
    {"ctop300", "c_top_300"},
    {"ctop45", "c_top_45"},
    {"ctoprgt", "c_top_right"},
    {"phdr", "parabcenter"},
    {"pctr", "paracenter"},
    {"plft", "paraleft"},
    {"pnorm", "paranorm"},
    {"", "<span class='cellblack'>"},
    {"", "<span class='cellred'>"},
    {"", "</span>"},
    {"", "nowrap valign='bottom' "},
}};

// The K-factor rows go gas, liquid, mass, the same order as the pulse choices 1, 2, 9. On older
// firmware gas volume takes 29 like liquid, otherwise 37, as pulseRegisterCategory chooses.
const std::array<std::int32_t, 21> InputCategoryChoices = {
    0, 5, 6, 7, 8, 11, 14, 15, 21, 16, 34, 22,  // analog inputs
    1, 2, 9,                                    // pulse inputs
    29, 29, 30,                                 // K-factors, older firmware
    37, 29, 30,                                 // K-factors
};

// Indexes 1 and 2 are the values design_services.cpp tests as Meter Factor and Polynomial.
const std::array<std::string_view, 3> CalibrationTypeNames = {"K-Factor", "Meter Factor", "Polynomial"};

}  // namespace tolvane
