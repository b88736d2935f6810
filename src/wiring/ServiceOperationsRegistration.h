#pragma once

class ServiceOperationRegistry;

// Each feature adds its operations here; see ServiceOperationsRegistration.cpp.
void registerAllServiceOperations(ServiceOperationRegistry& registry);
