#pragma once

#include <memory>

class TDM;

// The run's data module (dm::DM) as a test's fixture keeps it: made on request, gone with the
// fixture, and dm::DM never left pointing at one that is gone. Creating it loads the appointment
// types, so the fixture makes it once the back end can answer.
class DMDoTeste {
public:
    DMDoTeste();
    ~DMDoTeste();
    DMDoTeste(const DMDoTeste&) = delete;
    DMDoTeste& operator=(const DMDoTeste&) = delete;

    // A new data module in dm::DM; the one made before, if any, goes first.
    TDM& criar();

private:
    void apagar();

    std::unique_ptr<TDM> m_dm;
};
