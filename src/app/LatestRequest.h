#pragma once

#include <QtGlobal>

// Tells whether an answer still belongs to the newest request: a screen that loads again while an
// earlier load is in flight shows only the newest answer.
class LatestRequest
{
public:
    using Ticket = quint64;

    // A new request; every earlier answer is stale from now on.
    Ticket next() { return ++m_current; }
    // Every answer in flight is stale (the screen closed or its subject changed).
    void invalidate() { ++m_current; }
    bool isCurrent(Ticket ticket) const { return ticket == m_current; }

private:
    Ticket m_current = 0;
};
