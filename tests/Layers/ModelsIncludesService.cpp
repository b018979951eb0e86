// Compiled with the store's include folders: the service client is a higher layer.
#include "Service/VantuAPIClient.h"
