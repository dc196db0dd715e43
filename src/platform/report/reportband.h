#pragma once

#include "platform/report/reportcomponent.h"
#include "platform/report/reportobject.h"

#include <memory>
#include <vector>

// A horizontal strip of the page that prints as a whole: once (title, summary), on every page
// (page header and footer), once per row of a dataset (master data, detail) or where a
// group starts or ends.
struct TReportBand : TReportComponent {
    enum class Kind {
        Title,
        PageHeader,
        MasterData,
        Detail,
        GroupHeader,
        GroupFooter,
        Summary,
        PageFooter
    };

    Kind kind = Kind::Title;
    QString dataset;     // master data and detail: the dataset whose rows it prints
    QString groupField;  // group header: the field of its master's dataset that starts a group
    bool repeat = false; // group header: printed again at the top of each page its group goes on
    std::vector<std::unique_ptr<TReportObject>> objects;
};
