// Facts about the machine and the user that the platform-information command reports.
#pragma once

#include <cstdint>
#include <string>

// The user interface language as a Windows language identifier (primary language in the low ten
// bits, sublanguage above), from LC_ALL, LC_MESSAGES or LANG; 0 when none is set or known.
uint16_t platform_ui_language_id();
// Maps one POSIX locale name ("de_DE.UTF-8", "pt_BR", "sr_RS@latin") to a language identifier.
uint16_t language_id_from_locale(const std::string& locale);
// The first 8 hex digits of the machine id as a number; false when there is none.
bool platform_machine_serial(uint32_t* serial);
// Battery charge in percent; 100 when the machine has no battery.
int platform_battery_percent();
// The user's documents folder; empty when unknown.
std::string platform_documents_folder();

struct LocalTime {
    int year, month, day, hour, minute, second;
};
LocalTime platform_local_time();
