-- The bucket of exam files takes documents and images only: what the program sends
-- (application/octet-stream) and the types it opens with the computer's own program. A page
-- (text/html, a script) stored there would run in whichever browser opened its link.
update storage.buckets
   set allowed_mime_types = array['application/octet-stream', 'application/pdf', 'image/jpeg',
                                  'image/png', 'image/gif', 'image/bmp', 'image/tiff',
                                  'text/plain']
 where id = 'exames';
