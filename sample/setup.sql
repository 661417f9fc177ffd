-- The Setup rows of the sample project "Sample County": the configuration the
-- program reads when it opens the project, in row order.
--
-- One placeholder, replaced by the loader: {{SCHEMA.}} stands for the
-- project's schema and a dot on PostgreSQL, and for nothing on SQLite.
--
-- The parcel numbers have five segments, 13 digits without literals:
--   A Township (2), B Section (2), C Block (3), D Parcel (3), E Unit (3).
-- Folders run from Township to Block; new parcels count in Parcel; a
-- condominium's common area carries Unit 000 and its units 001 and up.

INSERT INTO "Setup" ("BVKProduct", "MachineTarget", "ComponentTarget", "VBVariableName", "VBVariableType", "VBVariableValue") VALUES
  ('MRA', '', '', 'MRAVERSION', 'String', '4.2'),
  ('MRA', '', '', 'MRASERVICEPACK', 'String', '0'),
  ('MRA', '', '', 'MRAQUICKPATCH', 'String', '0'),
  ('MRA', '', '', 'COUNTY', 'String', 'Sample County'),
  ('MRA', '', '', 'STATE', 'String', 'OR'),
  ('MRA', '', '', 'INHOUSE', 'String', 'N'),
  ('MRA', '', '', 'PARCELTABLE', 'String', '{{SCHEMA.}}PARCELS'),
  ('MRA', '', '', 'PINGLYPHDATABASE', 'String', 'Township=99;start=01;end=99;description=New Township~Section=99;start=01;end=36;description=New Section~Block=999;start=001;end=999;description=New Block~Parcel=999;start=001;end=999;description=New Parcel~Unit=999;start=000;end=999;description=New Unit'),
  ('MRA', '', '', 'INITIALGRANULARITY', 'String', 'A'),
  ('MRA', '', '', 'MAXGRANULARITY', 'String', 'C'),
  ('MRA', '', '', 'PARCELGLYPH', 'String', 'D'),
  ('MRA', '', '', 'CONDOGLYPH', 'String', 'E'),
  ('MRA', '', '', 'CONDOHEADER', 'String', '000'),
  ('MRA', '', '', 'INCREMENTREGIONS', 'String', '4,5'),
  ('MRA', '', '', 'EXTRATABLECOLUMNS', 'String', 'SUBNAME|TOTACRES'),
  ('MRA', '', '', 'LINKINGMODEL', 'String', '2'),
  ('MRA', '', '', 'POLYGONLINKING', 'String', 'ParcelPolygons|PIN|STATUS|ACTIVE|7'),
  ('MRA', '', '', 'CONDOLINKINGMODEL', 'String', ''),
  ('MRA', '', '', 'MAINTENANCEDEFAULTVIEW', 'String', '0'),
  ('MRA', '', '', 'SHOWHISTORYCOLUMN', 'String', 'Y'),
  ('MRA', '', '', 'SHOWLINKEDVIEWCOLUMN', 'String', 'N'),
  ('MRA', '', '', 'ATTACHMENTSBASEDIR', 'String', ''),
  ('MRA', '', '', 'BASEURL', 'String', 'http://127.0.0.1/parcels'),
  ('MRA', '', '', 'URLPARAMETERFORMAT', 'String', '?pin=<PIN>'),
  ('MRA', '', '', 'URLALLOWMULTIPLE', 'String', 'Y'),
  ('MRA', '', '', 'URLMULTIPLEDELIMITER', 'String', ','),
  ('MRA', '', '', 'DEBUGLEVEL', 'String', '0');
