"""An office for real-window walks: set up as its own Private host from the
welcome screen, with a bank, a cheque template on a cream image and a payee
made through the host's own routes, and saved jobs put straight on the host.
Shared by the job print test and the print benchmark."""

import json
import struct
import urllib.request
import uuid
import zlib

from webdriver_e2e import wait_for

HOST = "http://127.0.0.1:3584"


def field(key, x, y, width, height, visible=True):
    return {"key": key, "label": key, "x": x, "y": y, "width": width, "height": height, "visible": visible}


# The eight boxes of a new template, but for a crossing box as short (0.08 of the image) as many stored templates have.
FIELDS = [
    field("payee", 0.18, 0.28, 0.55, 0.1),
    field("payee_line_2", 0.1, 0.35, 0.63, 0.08, visible=False),
    field("amount_words_line_1", 0.1, 0.42, 0.72, 0.1),
    field("amount_words_line_2", 0.1, 0.5, 0.72, 0.1),
    field("amount_numbers", 0.78, 0.28, 0.18, 0.1),
    field("date", 0.72, 0.14, 0.24, 0.1),
    field("crossing", 0.08, 0.08, 0.28, 0.08),
    field("memo", 0.1, 0.58, 0.35, 0.08),
]


def cream_png(width, height):
    """A one-colour PNG, the blank cheque a template is drawn on."""
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    row = b"\x00" + bytes([246, 241, 226]) * width
    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(row * height))
            + chunk(b"IEND", b""))


class Office:
    """The page's office, from the host's side: requests go out as the page's own workstation."""

    def __init__(self, driver, window):
        self.d = driver
        self.w = window
        self.device_id = None

    def request(self, method, path, body=None, form=None):
        headers = {"X-Device-Id": self.device_id}
        data = None
        if body is not None:
            data = json.dumps(body).encode()
            headers["Content-Type"] = "application/json"
        if form is not None:
            boundary = uuid.uuid4().hex
            parts = []
            for name, (filename, content, kind) in form.items():
                disposition = f'form-data; name="{name}"' + (f'; filename="{filename}"' if filename else "")
                parts.append(f"--{boundary}\r\nContent-Disposition: {disposition}\r\n".encode()
                             + (f"Content-Type: {kind}\r\n" if kind else "").encode() + b"\r\n" + content + b"\r\n")
            data = b"".join(parts) + f"--{boundary}--\r\n".encode()
            headers["Content-Type"] = f"multipart/form-data; boundary={boundary}"
        request = urllib.request.Request(HOST + path, data=data, method=method, headers=headers)
        with urllib.request.urlopen(request, timeout=15) as response:
            return json.loads(response.read())

    def type_into(self, xpath, text, clear=True):
        element = self.w.find(xpath)
        if clear:
            self.d.s("POST", f"/element/{element}/clear", {})
        # WebKitWebDriver types key by key and answers once the last key is handled: a long
        # text on a busy machine can take minutes, so the call's bound grows with the text.
        self.d.s("POST", f"/element/{element}/value", {"text": text}, timeout=60 + len(text))

    def set_up(self, template_geometry, app_type="REAL_ESTATE"):
        """The welcome screen's host set-up of an office of that app type, then a bank, a template of that
        geometry and a payee."""
        self.w.set_up_private_host(before_submit=lambda: self.w.press(f"//input[@type='radio'][@value='{app_type}']"))
        wait_for(lambda: self.w.present("//*[@data-testid='app-shell']"), "the shell", seconds=40)
        record = json.loads(self.w.storage("tallyquiverpro.registration"))
        self.device_id = record["deviceId"]

        self.bank = self.request("POST", "/api/app/banks", {"name": "Harbour Trust Bank", "logoUrl": None, "logoKey": None})["bank"]
        width, height = template_geometry["imageWidth"], template_geometry["imageHeight"]
        upload = self.request("POST", "/api/app/uploads/image", form={
            "file": ("cheque.png", cream_png(width, height), "image/png"), "assetType": (None, b"cheque-template", None)})["upload"]
        self.template = self.request("POST", "/api/app/cheque-templates", {
            "bankId": self.bank["id"], "bankLabel": self.bank["name"], "name": "Harbour Trust Current Account",
            "currency": "AED", "decimalPlaces": 2, "imageUrl": upload["url"], "imageKey": upload["key"],
            "fontSize": 12, "fields": FIELDS, **template_geometry})["template"]
        self.request("POST", "/api/app/payees", {"name": "Dubai Electricity & Water", "phone": None, "address": None})
        # The page reads the payees once it has an account: a reload lists the new one.
        self.d.s("POST", "/refresh", {})
        wait_for(lambda: self.w.present("//*[@data-testid='app-shell']"), "the shell after reload", seconds=40)

    def save_job(self, **values):
        """A saved job as the job page stores one, straight on the host."""
        job = {"bank": self.bank, "template": self.template, "payee": "", "crossing": "no_crossing", "memo": "",
               "currencyCode": "AED", "decimalPlaces": 2, "amount": "", "mode": "repeat", "frequency": "1m",
               "chequeCount": 1, "startDate": "01/04/2026", "voucherNo": "", "customer": "", "unit": "", "contactNo": "",
               "propertyRef": "", "printedChequeIds": [], "chequeOverrides": {}, "chequePrintableFieldVisibility": {},
               "cheques": [], **values}
        return self.request("POST", "/api/app/cheque-jobs", job)["job"]

    def open_saved_job(self, voucher_no, before_view=None):
        """The job page of a saved job, reached from the saved jobs list."""
        self.w.click("//nav[@aria-label='Main']//a[contains(., 'Saved Cheque Jobs')]")
        # A search asks the host afresh: the list cached from before knows no job saved past the page.
        search = "//input[@aria-label='Search saved cheque jobs']"
        wait_for(lambda: self.w.present(search), "the saved jobs list")
        self.type_into(search, voucher_no)
        view = f"//article[@data-saved-job][contains(., '{voucher_no}')]//button[normalize-space()='View']"
        wait_for(lambda: self.w.present(view), f"the saved job {voucher_no}")
        if before_view:
            before_view()
        self.w.click(view)
        wait_for(lambda: self.w.present("//button[contains(., 'Saved Jobs')]"), "the job page")
