-- The tables of a Marrowby Administrator project: the Setup table, the task
-- tables and the parcel table. Written once for SQLite and PostgreSQL.
--
-- Every identifier is double-quoted so that its letter case survives on
-- PostgreSQL, where the program quotes the names it reads. Columns take
-- NULL: the program reads a Null as an empty text or 0, and other programs
-- write these tables too.
--
-- One placeholder, replaced by the loader (SampleProject, layout-project.sh):
--   {{ID}}   the auto-numbered key column:
--            SQLite      INTEGER PRIMARY KEY AUTOINCREMENT
--            PostgreSQL  SERIAL PRIMARY KEY
--   {{LIKEOPS}} what lets a PIN index serve "PIN LIKE 'prefix%'" (the
--            folders of the parcel tree):
--            SQLite      COLLATE NOCASE (its LIKE ignores letter case)
--            PostgreSQL  text_pattern_ops
--   {{PINOPS}} what lets a PIN index serve comparisons by character code
--            (the folder tree's seeks):
--            SQLite      nothing (its texts compare by code)
--            PostgreSQL  text_pattern_ops
-- On PostgreSQL the loader runs this file with the project's schema first on
-- the search path, so the tables land in that schema.

CREATE TABLE "Setup" (
  "ID" {{ID}},
  "BVKProduct" VARCHAR(50),
  "MachineTarget" VARCHAR(50),
  "ComponentTarget" VARCHAR(50),
  "VBVariableName" VARCHAR(50),
  "VBVariableType" VARCHAR(20),
  "VBVariableValue" TEXT
);

CREATE TABLE "Users" (
  "ID" {{ID}},
  "UserName" VARCHAR(50),
  "Machine" VARCHAR(50)
);

CREATE TABLE "TransTypes" (
  "ID" {{ID}},
  "Name" VARCHAR(50),
  "Condition" VARCHAR(255),
  "Image" INTEGER,
  "System" INTEGER DEFAULT 0
);

CREATE TABLE "TaskTypes" (
  "ID" {{ID}},
  "Name" VARCHAR(50),
  "Alias" VARCHAR(50),
  "Disabled" INTEGER DEFAULT 0,
  "ParentsMin" INTEGER DEFAULT 0,
  "ParentsMax" INTEGER DEFAULT 0,
  "PTransID" INTEGER DEFAULT 0,
  "ChildrenMin" INTEGER DEFAULT 0,
  "ChildrenMax" INTEGER DEFAULT 0,
  "CTransID" INTEGER DEFAULT 0,
  "Pivot" INTEGER DEFAULT 0,
  "FieldValues" TEXT,
  "DefaultType" INTEGER DEFAULT 0,
  "System" INTEGER DEFAULT 0,
  "RetireParents" INTEGER DEFAULT 0,
  "CloneParent" INTEGER DEFAULT 0
);

CREATE TABLE "Tasks" (
  "ID" {{ID}},
  "Type" INTEGER,
  "Genesis" VARCHAR(50),
  "GUID" VARCHAR(38),
  "UserOpen" INTEGER,
  "TimeOpen" TIMESTAMP,
  "IsNumber" INTEGER DEFAULT 0,
  "Status" VARCHAR(1) DEFAULT 'O'
);
CREATE INDEX "Tasks_GUID" ON "Tasks" ("GUID");
-- The task viewer's filters choose tasks by status, and its grid lists them
-- by opening time a page at a time.
CREATE INDEX "Tasks_Status" ON "Tasks" ("Status", "TimeOpen", "ID");
CREATE INDEX "Tasks_TimeOpen" ON "Tasks" ("TimeOpen", "ID");

CREATE TABLE "Transactions" (
  "ID" {{ID}},
  "TaskID" INTEGER,
  "MasterID" INTEGER,
  "TypeID" INTEGER,
  "PIN" VARCHAR(50),
  "Role" VARCHAR(2),
  "UserCloseID" INTEGER,
  "TimeClose" TIMESTAMP
);
CREATE INDEX "Transactions_TaskID" ON "Transactions" ("TaskID");
-- A parcel's transactions; with the task id beside it, the History column's
-- question (has the parcel a transaction of a task?) is answered from the
-- index alone.
CREATE INDEX "Transactions_MasterID" ON "Transactions" ("MasterID", "TaskID");
-- The task viewer's folder filter: the tasks of the transactions whose PIN
-- starts with a prefix, read from the index alone.
CREATE INDEX "Transactions_PIN_LIKE" ON "Transactions" ("PIN" {{LIKEOPS}}, "TaskID");
-- The open transactions alone: the look for completed tasks after each map
-- reply reads which tasks still have one as this whole, small index. Its
-- condition must stay the statement's, or the database cannot use it.
CREATE INDEX "Transactions_Open" ON "Transactions" ("TaskID") WHERE "TimeClose" IS NULL;

CREATE TABLE "AttachmentTypes" (
  "ID" {{ID}},
  "Name" VARCHAR(50)
);

CREATE TABLE "Attachments" (
  "ID" {{ID}},
  "TaskID" INTEGER,
  "Name" VARCHAR(255),
  "DateAttached" TIMESTAMP,
  "Image" VARCHAR(255),
  "TypeID" INTEGER,
  "MasterID" INTEGER
);
CREATE INDEX "Attachments_TaskID" ON "Attachments" ("TaskID");

-- The parcel table. Its name is the project's choice (setup key PARCELTABLE);
-- its columns carry the program's default names.
CREATE TABLE "PARCELS" (
  "ID" {{ID}},
  "PIN" VARCHAR(20),
  "PARENTID" INTEGER,
  "PARENTPIN" VARCHAR(20),
  "PARCELTYPE" INTEGER DEFAULT 3,
  "ESRIPARCELTYPE" INTEGER,
  "TOTACRES" NUMERIC(10,3),
  "ACTIVE" VARCHAR(1) DEFAULT 'Y',
  "STATUS" VARCHAR(2),
  "SUBNAME" VARCHAR(60),
  "OLD" VARCHAR(30),
  "LEGAL" VARCHAR(255),
  "RESEARCH" VARCHAR(1) DEFAULT 'N',
  "CANTLOCATE" VARCHAR(1) DEFAULT 'N',
  "DELIVERED" VARCHAR(1) DEFAULT 'Y',
  "AG" VARCHAR(1) DEFAULT 'N',
  "ACTDATE" TIMESTAMP,
  "MODDATE" TIMESTAMP,
  "DOCUMENT" VARCHAR(50),
  "REMARKS" VARCHAR(255)
);
CREATE INDEX "PARCELS_PIN" ON "PARCELS" ("PIN");
CREATE INDEX "PARCELS_PIN_LIKE" ON "PARCELS" ("PIN" {{LIKEOPS}});
-- Whether a folder holds an active parcel without a link status, or an
-- active linked one: a seek, however many parcels the folder holds.
CREATE INDEX "PARCELS_LINK_PIN" ON "PARCELS" ("ACTIVE", "STATUS", "PIN" {{PINOPS}});
CREATE INDEX "PARCELS_PARENTID" ON "PARCELS" ("PARENTID");
-- The lookup column of the Subdivision field (its value list is the
-- distinct values of this column, read at start).
CREATE INDEX "PARCELS_SUBNAME" ON "PARCELS" ("SUBNAME");

-- The to-do table that the front desk fills (setup key TASKIMPORT): one row
-- per parent parcel of a requested task, all rows of a task sharing
-- MR_TASKID. The program changes only the status and the open and close
-- columns; MR_DOCUMENT and MR_REQUESTEDBY are the office's own columns.
CREATE TABLE "ToDoTasks" (
  "ID" {{ID}},
  "MR_TASKID" VARCHAR(50),
  "MR_TASKTYPE" VARCHAR(50),
  "MR_PARENT" VARCHAR(50),
  "MR_STATUS" INTEGER DEFAULT 0,
  "MR_TIMEOPEN" TIMESTAMP,
  "MR_USEROPEN" VARCHAR(50),
  "MR_TIMECLOSE" TIMESTAMP,
  "MR_USERCLOSE" VARCHAR(50),
  "MR_RECORDEDDATE" TIMESTAMP,
  "MR_DOCUMENT" VARCHAR(50),
  "MR_REQUESTEDBY" VARCHAR(50)
);
CREATE INDEX "ToDoTasks_TaskID" ON "ToDoTasks" ("MR_TASKID");
-- The to-do grid lists the waiting and open rows, oldest recorded first, a
-- window at a time: this index holds only those rows, in the grid's order, so
-- a window is read from it without sorting the table. Its condition is
-- written as the grid's statement writes it, or the database cannot use it.
-- An index that leads with MR_STATUS beside it would tempt the planner into
-- reading every waiting row and sorting them.
CREATE INDEX "ToDoTasks_Waiting" ON "ToDoTasks" ("MR_RECORDEDDATE", "MR_TASKID", "MR_PARENT", "ID")
  WHERE "MR_STATUS" = 0 OR "MR_STATUS" = 1;
