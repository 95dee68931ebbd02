// The run settings that the command line fixes.
#include "convert/settings.h"

Direction direction = KOREAN_TO_ENGLISH;
bool commandsonly = false;
bool variablesonly = false;
TextEncoding textencoding = ENCODING_DETECTED;
