#pragma once

// The serial devices a test says the machine has, in place of the system's.

#include "device/flows/portdiscovery.h"

namespace Vorlix::Testing {

class FakePorts final : public PortInfoSource
{
public:
    QList<FoundPort> ports() const override { return m_ports; }
    QList<FoundPort> m_ports;
};

} // namespace Vorlix::Testing
