// A message the user must acknowledge.
#pragma once

// Shows a box with an exclamation icon and waits for the user. An automated run must never hang
// on one: without a display, or with MARLUNE_NO_MESSAGE_BOX=1 in the environment, the caption and
// the text go to standard error instead.
void platform_message_box(const char* caption, const char* text);
