#pragma once

#include "platform/report/ReportDefinition.h"

#include <QByteArray>
#include <QStringList>

// Reads the report definition file, our own small XML:
//
//   <Reports>
//     <Report name="xref" rowsPerPage="50">
//       <Header>
//         <Label name="lblTitle" text="Parcel Cross Reference" title="true"/>
//         <Line><Label text="County:"/><Label name="lblcounty"/></Line>
//       </Header>
//       <Group source="ID"><Field source="ID" caption="Task"/></Group>
//       <Columns>
//         <Field name="fldPin" source="MRA_REPORTS_PIN" caption="Parcel" width="20"/>
//       </Columns>
//       <Footer><Label name="lbltotalcount"/></Footer>
//     </Report>
//   </Reports>
//
// The file comes from outside the program: a DTD, an entity, nesting deeper
// than the format has, an element with more attributes than it has, or a
// file beyond its limits is refused; so is a path that names no regular file.
class ReportDefinitionReader {
public:
    static constexpr qint64 MaxFileSize = 4 * 1024 * 1024;

    // The report of that name (compared without regard to case). Throws
    // ProgramError when the text is not a valid definition file or lacks
    // the report.
    static ReportDefinition Read(const QByteArray &xml, const QString &reportName);
    // The names of the reports the text defines; throws as Read does.
    static QStringList ReportNames(const QByteArray &xml);
    // Reads the file at the path; throws ProgramError when it cannot be read.
    static QByteArray ReadFile(const QString &path);
};
