#pragma once

#include "services/ServiceSet.h"

class BusinessContext;

// The service set over one open data directory: the composition root of screens, the CLI and
// the tests.
ServiceSet createLocalServices(BusinessContext& context);
