#pragma once

class ServiceOperationRegistry;

// reminders.* for the CLI, with the schedule's two rules.
void registerRemindersServiceOperations(ServiceOperationRegistry& registry);
