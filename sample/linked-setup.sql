-- The Setup rows that give the sample project its linked view "Appraisal
-- Cards": the rows of the table "APPRAISAL" of the second database
-- (linked.sql), reached through the ODBC data source "MarrowbyAppraisal", whose
-- PIN equals the parcel's PIN, with the photo stored in the row (picture mode
-- 0). The parcel grid shows the view's indicator column.

INSERT INTO "Setup" ("BVKProduct", "MachineTarget", "ComponentTarget", "VBVariableName", "VBVariableType", "VBVariableValue") VALUES
  ('MRA', '', '', 'LINKEDCAPTION', 'String', 'Appraisal Cards'),
  ('MRA', '', '', 'LINKEDODBC', 'String', 'MarrowbyAppraisal'),
  ('MRA', '', '', 'LINKEDVIEW', 'String', 'APPRAISAL'),
  ('MRA', '', '', 'LINKEDPARENTFIELD', 'String', 'PIN'),
  ('MRA', '', '', 'LINKEDVIEWFIELD', 'String', 'PIN'),
  ('MRA', '', '', 'LINKEDHASPICTURE', 'String', 'TRUE'),
  ('MRA', '', '', 'LINKEDPICTUREMODE', 'String', '0'),
  ('MRA', '', '', 'LINKEDPICTUREFIELD', 'String', 'PHOTO'),
  ('MRA', '', '', 'LINKEDPICTURETYPE', 'String', 'BMP'),
  ('MRA', '', '', 'SHOWLINKEDVIEWCOLUMN', 'String', 'Y');
