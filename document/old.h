#pragma once

#include "document/confirmation.h"

namespace pictra {

// The New confirmation: "Yes" starts a new picture in a new main window.
class old : public Confirmation {
    Q_OBJECT
public:
    old();

    void Label2_Click(); // "Yes"
    void Label3_Click(); // "No"
};

} // namespace pictra
