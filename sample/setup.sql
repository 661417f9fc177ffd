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
--
-- PARCELTABLEFIELDS holds the configured field definitions of the parcel
-- table as a JSON list (see ARCHITECTURE.md, "Configuration"), one object per
-- column with its caption, format, domain and editability;
-- MAINTENANCESAVEBUTTON the place of the maintenance page's save button.

INSERT INTO "Setup" ("BVKProduct", "MachineTarget", "ComponentTarget", "VBVariableName", "VBVariableType", "VBVariableValue") VALUES
  ('MRA', '', '', 'MRAVERSION', 'String', '4.2'),
  ('MRA', '', '', 'MRASERVICEPACK', 'String', '0'),
  ('MRA', '', '', 'MRAQUICKPATCH', 'String', '0'),
  ('MRA', '', '', 'COUNTY', 'String', 'Sample County'),
  ('MRA', '', '', 'STATE', 'String', 'OR'),
  ('MRA', '', '', 'INHOUSE', 'String', 'N'),
  ('MRA', '', '', 'PARCELTABLE', 'String', '{{SCHEMA.}}PARCELS'),
  ('MRA', '', '', 'PARCELTABLEFIELDS', 'String', '[{"columnName":"PIN","caption":"Parcel Number","allowsNull":false,"format":{"controlKind":0,"editMask":"","layout":{"control":{"left":1800,"top":120,"width":3480,"height":315,"tabIndex":1},"label":{"left":120,"top":150,"width":1560,"height":255,"caption":"Parcel Number:","alignment":1}}}},{"columnName":"ID","caption":"Parcel ID","editable":false,"skipOnInsert":true,"format":{"controlKind":2,"showInMaintenance":false}},{"columnName":"PARCELTYPE","caption":"Parcel Type","defaultValue":"3","inheritanceMode":2,"format":{"controlKind":1,"valueList":"Standard,3,Common Area,1,Condominium Unit,2","layout":{"control":{"left":1800,"top":540,"width":3480,"height":315,"tabIndex":2},"label":{"left":120,"top":570,"width":1560,"height":255,"caption":"Parcel Type:","alignment":1}}}},{"columnName":"ESRIPARCELTYPE","caption":"Map Parcel Type","allowsNull":true,"isMapAttribute":true,"defaultValue":"7","inheritanceMode":2,"format":{"controlKind":1,"valueList":"Lot,7,Tract,8,Common,9","layout":{"control":{"left":1800,"top":960,"width":3480,"height":315,"tabIndex":3},"label":{"left":120,"top":990,"width":1560,"height":255,"caption":"Map Parcel Type:","alignment":1}}}},{"columnName":"TOTACRES","caption":"Acres","allowsNull":true,"inheritanceMode":0,"isMapAttribute":true,"format":{"controlKind":2,"minValue":0,"maxValue":0,"layout":{"control":{"left":1800,"top":1380,"width":3480,"height":315,"tabIndex":4},"label":{"left":120,"top":1410,"width":1560,"height":255,"caption":"Acres:","alignment":1}}}},{"columnName":"ACTIVE","caption":"Active","editable":false,"defaultValue":"Y","inheritanceMode":2,"format":{"controlKind":1,"valueList":"Y,N","layout":{"control":{"left":1800,"top":1800,"width":3480,"height":315,"tabIndex":5},"label":{"left":120,"top":1830,"width":1560,"height":255,"caption":"Active:","alignment":1}}}},{"columnName":"STATUS","caption":"Link Status","editable":false,"allowsNull":true,"skipOnInsert":true,"format":{"controlKind":0,"layout":{"control":{"left":1800,"top":2220,"width":3480,"height":315,"tabIndex":6},"label":{"left":120,"top":2250,"width":1560,"height":255,"caption":"Link Status:","alignment":1}}}},{"columnName":"SUBNAME","caption":"Subdivision","allowsNull":true,"inheritanceMode":1,"format":{"controlKind":1,"lookupTable":"{{SCHEMA.}}PARCELS","lookupColumn":"SUBNAME","layout":{"control":{"left":1800,"top":2640,"width":3480,"height":315,"tabIndex":7},"label":{"left":120,"top":2670,"width":1560,"height":255,"caption":"Subdivision:","alignment":1}}}},{"columnName":"OLD","caption":"Old Number","allowsNull":true,"format":{"controlKind":0,"layout":{"control":{"left":1800,"top":3060,"width":3480,"height":315,"tabIndex":8},"label":{"left":120,"top":3090,"width":1560,"height":255,"caption":"Old Number:","alignment":1}}}},{"columnName":"LEGAL","caption":"Legal Description","allowsNull":true,"inheritanceMode":1,"format":{"controlKind":0,"multiLine":true,"layout":{"control":{"left":1800,"top":3480,"width":3480,"height":315,"tabIndex":9},"label":{"left":120,"top":3510,"width":1560,"height":255,"caption":"Legal Description:","alignment":1}}}},{"columnName":"RESEARCH","caption":"Research","allowsNull":true,"defaultValue":"N","inheritanceMode":2,"format":{"controlKind":1,"valueList":"Y,N","layout":{"control":{"left":7200,"top":120,"width":3480,"height":315,"tabIndex":10},"label":{"left":5520,"top":150,"width":1560,"height":255,"caption":"Research:","alignment":1}}}},{"columnName":"CANTLOCATE","caption":"Cannot Locate","allowsNull":true,"defaultValue":"N","inheritanceMode":2,"format":{"controlKind":1,"valueList":"Y,N","layout":{"control":{"left":7200,"top":540,"width":3480,"height":315,"tabIndex":11},"label":{"left":5520,"top":570,"width":1560,"height":255,"caption":"Cannot Locate:","alignment":1}}}},{"columnName":"DELIVERED","caption":"Delivered","allowsNull":true,"defaultValue":"Y","inheritanceMode":2,"format":{"controlKind":1,"valueList":"Y,N","layout":{"control":{"left":7200,"top":960,"width":3480,"height":315,"tabIndex":12},"label":{"left":5520,"top":990,"width":1560,"height":255,"caption":"Delivered:","alignment":1}}}},{"columnName":"AG","caption":"Agricultural","allowsNull":true,"defaultValue":"N","inheritanceMode":1,"format":{"controlKind":1,"valueList":"Y,N","layout":{"control":{"left":7200,"top":1380,"width":3480,"height":315,"tabIndex":13},"label":{"left":5520,"top":1410,"width":1560,"height":255,"caption":"Agricultural:","alignment":1}}}},{"columnName":"ACTDATE","caption":"Active Date","allowsNull":true,"format":{"controlKind":3,"dateFormat":"MM/dd/yyyy","layout":{"control":{"left":7200,"top":1800,"width":3480,"height":315,"tabIndex":14},"label":{"left":5520,"top":1830,"width":1560,"height":255,"caption":"Active Date:","alignment":1}}}},{"columnName":"MODDATE","caption":"Modified Date","editable":false,"allowsNull":true,"format":{"controlKind":3,"dateFormat":"MM/dd/yyyy","layout":{"control":{"left":7200,"top":2220,"width":3480,"height":315,"tabIndex":15},"label":{"left":5520,"top":2250,"width":1560,"height":255,"caption":"Modified Date:","alignment":1}}}},{"columnName":"DOCUMENT","caption":"Document","allowsNull":true,"format":{"controlKind":0,"layout":{"control":{"left":7200,"top":2640,"width":3480,"height":315,"tabIndex":16},"label":{"left":5520,"top":2670,"width":1560,"height":255,"caption":"Document:","alignment":1}}}},{"columnName":"REMARKS","caption":"Remarks","allowsNull":true,"format":{"controlKind":0,"multiLine":true,"layout":{"control":{"left":7200,"top":3060,"width":3480,"height":840,"tabIndex":17},"label":{"left":5520,"top":3090,"width":1560,"height":255,"caption":"Remarks:","alignment":1}}}},{"columnName":"PARENTID","caption":"Parent ID","editable":false,"hidden":true,"allowsNull":true,"format":{"controlKind":2}},{"columnName":"PARENTPIN","caption":"Parent Number","editable":false,"hidden":true,"allowsNull":true,"format":{"controlKind":0}}]'),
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
  ('MRA', '', '', 'MAINTENANCESAVEBUTTON', 'String', '{"left":10440,"top":3480,"width":1200,"height":420,"tabIndex":99}'),
  ('MRA', '', '', 'SHOWHISTORYCOLUMN', 'String', 'Y'),
  ('MRA', '', '', 'SHOWLINKEDVIEWCOLUMN', 'String', 'N'),
  ('MRA', '', '', 'ATTACHMENTSBASEDIR', 'String', ''),
  ('MRA', '', '', 'BASEURL', 'String', 'http://127.0.0.1/parcels'),
  ('MRA', '', '', 'URLPARAMETERFORMAT', 'String', '?pin=<PIN>'),
  ('MRA', '', '', 'URLALLOWMULTIPLE', 'String', 'Y'),
  ('MRA', '', '', 'URLMULTIPLEDELIMITER', 'String', ','),
  ('MRA', '', '', 'DEBUGLEVEL', 'String', '0'),
  ('MRA', '', '', 'TASKIMPORT', 'String', 'MRA|1|{{SCHEMA.}}ToDoTasks|MR_DOCUMENT:DOCUMENT|MR_STATUS:Status:MR_TASKID:Task:MR_TASKTYPE:Task Type:MR_PARENT:Parent:MR_RECORDEDDATE:Recorded:MR_REQUESTEDBY:Requested By:MR_USEROPEN:Opened By:MR_TIMEOPEN:Opened');
