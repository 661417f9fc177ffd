-- Waiting to-do tasks of the sample project: requests that the front desk
-- left in "ToDoTasks" (setup key TASKIMPORT). One row per parent parcel;
-- MR_STATUS 0 waits, 2 is done (not listed).

INSERT INTO "ToDoTasks" ("MR_TASKID", "MR_TASKTYPE", "MR_PARENT", "MR_STATUS", "MR_RECORDEDDATE", "MR_DOCUMENT", "MR_REQUESTEDBY") VALUES
  ('REQ-0998', 'SPLIT', '0216003005000', 2, '2026-10-20 10:15:00', 'BK 530 PG 11', 'Front desk'),
  ('REQ-1001', 'SPLIT', '0216003001000', 0, '2026-11-02 09:30:00', 'BK 531 PG 402', 'Front desk'),
  ('REQ-1002', 'COMBINE', '0216003002000', 0, '2026-11-03 14:05:00', 'BK 531 PG 518', 'Surveyor'),
  ('REQ-1002', 'COMBINE', '0216003004000', 0, '2026-11-03 14:05:00', 'BK 531 PG 518', 'Surveyor'),
  ('REQ-1003', 'combine', '0104002001000', 0, '2026-11-05 11:40:00', 'BK 532 PG 77', 'Tax office'),
  ('REQ-1003', 'combine', '0104002002000', 0, '2026-11-05 11:40:00', 'BK 532 PG 77', 'Tax office'),
  ('REQ-1004', 'RETIRE', '0216003003000', 0, '2026-11-09 08:50:00', 'BK 533 PG 9', 'Front desk');
